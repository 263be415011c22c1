object frmUnterminatedString: TfrmUnterminatedString
  Caption = 'Texto sem fim'
  Visible = True
  object lblNome: TLabel
    Left = 8
    Caption = 'Nome
  end
end
