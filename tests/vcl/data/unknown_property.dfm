object frmUnknownProperty: TfrmUnknownProperty
  Caption = 'Propriedade desconhecida'
  Visible = True
  object lblNome: TLabel
    Left = 8
    Colour = clRed
  end
end
