object frmMissingEnd: TfrmMissingEnd
  Caption = 'Falta o fim'
  Visible = True
  object lblNome: TLabel
    Left = 8
    Caption = 'Nome'
  end
